#pragma once

namespace pokori {

// Shows the about box Ver, not modal and without an owner; one box at most.
void ShowAboutBox();
// Closes the about box if it is open (Exit ends the program with it).
void CloseAboutBox();

} // namespace pokori
