#pragma once
// The few things the converter asks of the terminal it runs in.
namespace pigmora::cli {

// Whether standard error is a terminal (progress goes only there).
bool standardErrorIsTerminal();

} // namespace pigmora::cli
