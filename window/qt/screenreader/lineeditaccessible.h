// Workaround: the toolkit's text interface for a line edit misleads screen
// readers.
//
// The fault: on Qt 6.4.2 (Debian 12) the toolkit's own answer for a line
// edit gives attribute runs that cover nothing, so a screen reader that
// builds the line it speaks from those runs says every value one character
// short. On Qt 6.8.2 (Debian 13) values are whole, but the attribute runs are
// still empty, and the word at offset 0 of " " gets no reply while the
// program spins: still needed, so it is on for every version.
//
// Shown by the ctest lane screenreader.text_interface (text_interface_test.py,
// check_box: every query at every offset of every value, " " among them) and
// by screenreader.orca (each box's value heard whole).
//
// What a screen reader learns about a single-line box: its role, name,
// description, state and value, and a full text interface for reading and
// editing it, with a single attribute run over the whole text, from every
// offset.
#pragma once

namespace headwright {

// Makes every QLineEdit created from now on answer screen readers so.
// Installing it more than once changes nothing.
void InstallLineEditAccessible();

} // namespace headwright
