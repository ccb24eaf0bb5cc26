#pragma once
// Where input comes from: a file by name, or standard input, read in pieces
// so the loader can stop at a NUL or at the size limit without reading on.
// File names are UTF-8; on Windows they become UTF-16 here.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pigmora {

// The most bytes a load reads before the NUL that ends the text: the build's
// PIGMORA_MAX_INPUT_BYTES, or less when the environment variable of that name
// asks for less (the tests do).
std::int64_t inputSizeLimit();

// Throws the FileReadError of an input larger than the limit.
[[noreturn]] void throwInputTooLarge(const std::string &name, std::int64_t limit);

class InputSource;

// What is left of the source, after the firstBytes already read from it,
// whole: for binary files, which no NUL ends. Throws FileReadError, also
// past inputSizeLimit() bytes.
std::string readAllBytes(InputSource &source, std::string firstBytes);

class InputSource {
public:
    // Throws FileReadError: "no such file" (notFound), "is a folder", or the
    // system's reason.
    static InputSource openFile(const std::string &path);
    // name: how messages call it ("standard input").
    static InputSource standardInput(const std::string &name);

    InputSource(InputSource &&other) noexcept;
    InputSource &operator=(InputSource &&other) = delete;
    ~InputSource();

    // Reads at most `most` bytes into `into`; 0 at the end. Throws FileReadError.
    std::size_t read(char *into, std::size_t most);
    // The file's size when it has one (a regular file), else 0.
    std::int64_t sizeHint() const { return sizeHint_; }
    const std::string &name() const { return name_; }

private:
    InputSource(std::string name, std::intptr_t handle, bool owned, std::int64_t sizeHint)
        : name_(std::move(name)), handle_(handle), owned_(owned), sizeHint_(sizeHint) {}

    std::string name_;
    std::intptr_t handle_; // a file descriptor, or a Windows HANDLE
    bool owned_;
    std::int64_t sizeHint_;
};

} // namespace pigmora
