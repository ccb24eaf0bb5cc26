#pragma once
// The threads that feed a started program's standard input and collect its
// standard output and error, whatever the system's handles are.
#include "tests/cli/process.h"

#include <string>
#include <thread>

namespace pigmora::test {

class Streams {
public:
    // readAll(handle) reads to the end; writeAll(handle, bytes) is false once
    // the reader has gone; close(handle) closes. Each handle is ours, and closed.
    template <class Handle, class ReadAll, class WriteAll, class Close>
    void start(Handle input, Handle output, Handle error, const RunOptions &options, ReadAll readAll,
               WriteAll writeAll, Close close)
    {
        feeder_ = std::thread([=, bytes = options.input, more = options.endlessInput]() mutable {
            if (writeAll(input, bytes) && more) {
                std::string chunk;
                while (more(chunk) && writeAll(input, chunk)) {
                }
            }
            close(input);
        });
        outReader_ = std::thread([=, this] {
            out_ = readAll(output);
            close(output);
        });
        errReader_ = std::thread([=, this] {
            err_ = readAll(error);
            close(error);
        });
    }

    // Once the program has ended.
    void finish(ProcessResult &result)
    {
        if (feeder_.joinable()) {
            feeder_.join();
            outReader_.join();
            errReader_.join();
        }
        result.out = out_;
        result.err = err_;
    }

private:
    std::thread feeder_;
    std::thread outReader_;
    std::thread errReader_;
    std::string out_;
    std::string err_;
};

} // namespace pigmora::test
