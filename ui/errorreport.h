#pragma once
// The one place where a failure that no handler caught ends: an error box
// with the failure's own text, and the window goes on.
#include "ui/dialogs.h"

#include <QString>
#include <exception>

namespace pigmora::ui {

// Appends a full stop when the last character sorts after '.', so
// "List index out of bounds (3)" stays as it is.
QString defaultErrorText(const QString &message);

// Text of the exception in flight; call only inside a catch block.
QString currentExceptionMessage();

void reportUnhandledException(DialogSeam &seam, QWidget *parent);

} // namespace pigmora::ui
