// A cue file of any bytes, read as the cue player reads it: its chunk headers first, then decoded
// through SDL's wave reader and converted to the output's format.
#include "CueDecoder.h"
#include "CueFormat.h"
#include "CueLimits.h"
#include "FuzzInput.h"
#include "WaveHeader.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

using namespace virel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One folder for the whole run: the function is all the fuzzer calls.
    static const fuzz::ScratchFolder folder;
    const QString path = folder.write(QStringLiteral("cue.wav"), fuzz::Bytes(data, size));

    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    VIREL_FUZZ_CHECK(fd >= 0);
    const std::optional<WaveHeader> header = PeekWaveHeader(fd);
    // Peeked: the decoder reads on from the file's start.
    VIREL_FUZZ_CHECK(::lseek(fd, 0, SEEK_CUR) == 0);
    // Only a file with a RIFF WAVE start and both chunks' headers has one.
    VIREL_FUZZ_CHECK(!header || size >= 12 + 8 + 16 + 8);
    ::close(fd);

    const std::optional<DecodedCue> cue = DecodeCue(path);
    // A plain file that could be read always gives its stamp. It sounds only when its header is
    // within the bounds and its rate within the limits, and never for longer than a cue.
    VIREL_FUZZ_CHECK(cue && cue->stamp.size == static_cast<std::int64_t>(size));
    VIREL_FUZZ_CHECK(cue->samples.empty() || (header && CueLimits::RateFits(header->rate)));
    VIREL_FUZZ_CHECK(cue->samples.size() <= (CueLimits::kMaxSeconds + 1) * CueFormat::kRate * CueFormat::kChannels);
    return 0;
}
