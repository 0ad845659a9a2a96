/*
 * Wraps a file descriptor in SDL's own file interface, with a stop token looked at between the
 * pieces of a read. OpenStoppableFile hangs a Source on the SDL object, the callbacks that need
 * the descriptor find it there, and Close ends all three together.
 */
#include "StoppableFile.h"

#include "SdlLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace virel {

namespace {

constexpr std::size_t kPiece = 1 << 20;

struct Source {
    int fd;
    std::stop_token stop;
};

Source& SourceOf(SDL_RWops* context)
{
    return *static_cast<Source*>(context->hidden.unknown.data1);
}

Sint64 SDLCALL Size(SDL_RWops* context)
{
    struct stat info {};
    return ::fstat(SourceOf(context).fd, &info) == 0 ? static_cast<Sint64>(info.st_size) : -1;
}

Sint64 SDLCALL Seek(SDL_RWops* context, Sint64 offset, int whence)
{
    const int how = whence == RW_SEEK_SET ? SEEK_SET : whence == RW_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return ::lseek(SourceOf(context).fd, static_cast<off_t>(offset), how);
}

// A short count tells SDL the file ended there, which it takes as a cut-off file.
size_t SDLCALL Read(SDL_RWops* context, void* to, size_t size, size_t count)
{
    const Source& source = SourceOf(context);
    if (size == 0)
        return 0;
    const std::size_t wanted = size * count;
    std::size_t done = 0;
    while (done < wanted && !source.stop.stop_requested()) {
        const ssize_t n = ::read(source.fd, static_cast<char*>(to) + done, std::min(kPiece, wanted - done));
        // The end of the file and a read error both end the loop, and the bytes read before them
        // still count.
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // SDL counts whole objects: 10 bytes read at size 4 give 2, though the descriptor has moved on
    // by 10.
    return done / size;
}

size_t SDLCALL Write(SDL_RWops*, const void*, size_t, size_t)
{
    return 0;
}

int SDLCALL Close(SDL_RWops* context)
{
    // Takes the Source back from the SDL object, so it is freed on return, after its descriptor
    // has been closed.
    const std::unique_ptr<Source> source(&SourceOf(context));
    const int result = ::close(source->fd);
    Sdl()->SDL_FreeRW(context);
    return result;
}

} // namespace

SDL_RWops* OpenStoppableFile(int fd, const std::stop_token& stop)
{
    const SdlLibrary* sdl = Sdl();
    SDL_RWops* file = sdl ? sdl->SDL_AllocRW() : nullptr;
    if (!file)
        return nullptr;
    file->type = SDL_RWOPS_UNKNOWN;
    file->size = Size;
    file->seek = Seek;
    file->read = Read;
    file->write = Write;
    file->close = Close;
    file->hidden.unknown.data1 = std::make_unique<Source>(Source{fd, stop}).release(); // freed by Close
    return file;
}

} // namespace virel
