#pragma once
// Where input comes from: a file by name, or standard input, read in pieces
// so the loader can stop at a NUL or at the size limit without reading on.
// File names are UTF-8; on Windows they become UTF-16 here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

    // Once the reader is done: throws InputChangedError when a regular
    // file's size or modification time is no longer what it was when it was
    // opened, for then it was being written or cut while it was read and the
    // bytes read are no whole file. A pipe or a terminal has nothing to compare.
    void checkUnchanged() const;
    // The seam for tests that change the file between two pieces: called
    // after each read() that got bytes.
    void afterEachRead(std::function<void()> hook) { afterEachRead_ = std::move(hook); }

private:
    // What a regular file looked like: its size, and its modification time
    // in the system's own units.
    struct FileState {
        std::int64_t size;
        std::int64_t modified;
        bool operator==(const FileState &) const = default;
    };

    InputSource(std::string name, std::intptr_t handle, bool owned, std::optional<FileState> opened)
        : name_(std::move(name)), handle_(handle), owned_(owned), sizeHint_(opened ? opened->size : 0),
          opened_(opened) {}
    static std::optional<FileState> stateOf(std::intptr_t handle);

    std::string name_;
    std::intptr_t handle_; // a file descriptor, or a Windows HANDLE
    bool owned_;
    std::int64_t sizeHint_;
    std::optional<FileState> opened_; // regular files only
    std::function<void()> afterEachRead_;
};

} // namespace pigmora
