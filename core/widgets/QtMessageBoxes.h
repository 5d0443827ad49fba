#pragma once

// Makes ShowMessageBox show real boxes (QMessageBox) from now on; the
// program's start and the test programs install it before any window exists.
void InstallQtMessageBoxes();
