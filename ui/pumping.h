#pragma once
// Keeping the window alive inside a long handler.
namespace pigmora::ui {

// Dispatches what is pending (repaints included) and returns at once: no
// waiting for an event when none is there.
void pumpEvents();

// Lets other threads of the machine run; no wait.
void yieldProcessor();

} // namespace pigmora::ui
