/*
 * Wraps one Qt event pass and one thread yield; AllEvents includes clicks and keys, so handlers
 * can be re-entered.
 */
#include "ui/pumping.h"

#include <QCoreApplication>
#include <thread>

namespace pigmora::ui {

void pumpEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void yieldProcessor()
{
    std::this_thread::yield();
}

} // namespace pigmora::ui
