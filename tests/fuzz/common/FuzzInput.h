#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace virel::fuzz {

// The readers under test open files by name: each input is written to a file of a folder of the
// run's own, made under TMPDIR at the first input and removed when the run ends.
class ScratchFolder {
public:
    QString path() const { return dir_.path(); }
    // `bytes` as the whole of the folder's file `name`, whose full name this gives.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// The input's bytes, unshared: a reader that overran them would be caught by the sanitizer.
inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// What must never happen, reported as a crash, so that the fuzzer keeps the input that did it.
[[noreturn]] void Broken(const char* what);

} // namespace virel::fuzz

#define VIREL_FUZZ_CHECK(condition)                                                                               \
    do {                                                                                                           \
        if (!(condition))                                                                                          \
            ::virel::fuzz::Broken(#condition);                                                                     \
    } while (false)
