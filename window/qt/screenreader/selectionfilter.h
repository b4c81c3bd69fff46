// Workaround: a screen reader reports a Tab move's selection changes on the
// box it is leaving.
//
// The fault is in the screen reader, not the toolkit. Tab selects the
// arriving box's whole text before the focus is reported moved, and the
// leaving box drops its selection; the toolkit sends both selection changes,
// on Qt 6.4.2 (Debian 12) and still on Qt 6.8.2 (Debian 13). Orca 43
// (Debian 12) reports them on the box it still thinks has the focus, saying
// "Text unselected." and the new value twice; Orca 48 (Debian 13) says the
// same with or without this filter. So it stays on for every toolkit: no
// toolkit version can tell which screen reader listens.
//
// Shown by the ctest lane screenreader.orca (orca_lane.py: every box both
// ways round the tab order, each move heard once, with Orca's own words);
// with the filter off, Orca 43 says "Text unselected." there.
#pragma once

namespace headwright {

// Passes every accessibility event on to screen readers, except selection
// changes in a box that the focus has not arrived at: a box reached by Tab,
// the one left, and the output box whose text Tags and Clear replace while
// the focus is on the button. Once the focus has arrived, the screen reader
// reads the selection from the box itself. Installing it more than once
// changes nothing. Needs the application object.
void FilterSelectionChanges();

} // namespace headwright
