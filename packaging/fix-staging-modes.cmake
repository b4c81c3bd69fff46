# Run by CPack once it has installed the package's files into its staging
# folder, before it packs them: every directory there (the ones CPack made
# under the builder's umask too) becomes 0755, every file 0644, or 0755 when
# it was executable, so that the package is the same bytes whoever builds it
# and an installed folder is readable by every user.
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not set the modes in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
