#pragma once

namespace orvellan::textview {

// Makes every report box an accessible text object, as a read-only text
// box is: its text, caret and selection through Qt's accessibility
// interfaces. Installed once; the box calls it.
void InstallReportBoxAccessibility();

}  // namespace orvellan::textview
