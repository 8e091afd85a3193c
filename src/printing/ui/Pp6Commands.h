#pragma once
// The report card (ปพ.6) in the class window of every level, and the level-B assessment sheet
// (its menu group stays hidden, as the window has always kept it). installPp6Commands()
// registers them as a class-window extension; main() calls it once.

namespace printing::ui {

void installPp6Commands();

} // namespace printing::ui
