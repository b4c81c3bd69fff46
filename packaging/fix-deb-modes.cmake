# Run by CPack after it has made the .deb: gives the package's three members
# (debian-binary, control.tar.gz, data.tar.gz) mode 644 in its ar headers,
# where CPack writes the mode its temporary files got from the umask, so that
# the package is the same bytes whoever builds it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        execute_process(COMMAND perl -e [[
            open(my $f, "+<", $ARGV[0]) or die "$ARGV[0]: $!";
            binmode $f;
            my $at = 8;    # after "!<arch>\n"
            while (seek($f, $at, 0) && read($f, my $header, 60) == 60) {
                my $size = substr($header, 48, 10) + 0;
                seek($f, $at + 40, 0);
                print $f "100644  ";
                $at += 60 + $size + ($size % 2);
            }
            close($f) or die "$ARGV[0]: $!";
        ]] "${package}" RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "could not set the modes in ${package}")
        endif()
    endif()
endforeach()
