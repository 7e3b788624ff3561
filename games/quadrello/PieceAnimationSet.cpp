/*
 * Builds a piece kind's animations and frame sequences from text resources. Load walks the kind's
 * action names and hands each to LoadAction, which expands the name pattern once per direction and
 * then reads the frame ranges. The readers are positional, so fields that are not used must still
 * be read in their place. Each action is assembled in locals and stored only when all of it is
 * valid, so a refused one leaves no partial data behind.
 */
#include "games/quadrello/PieceAnimationSet.h"

#include "engine/core/String.h"
#include "engine/core/TextCompare.h"
#include "engine/core/Tokenizer.h"
#include "engine/core/Trace.h"
#include "engine/media/graphics/FrameImage.h"

#include <charconv>
#include <cstring>

namespace {

constexpr TypeCode kPieceType = MakeTypeCode("PIEC");
constexpr TypeCode kDescriptionType = MakeTypeCode("ANMd");
constexpr TypeCode kAnimationType = MakeTypeCode("ANMC");

bool StartsWithOgre(const char* name)
{
    // The length test comes first because the comparison takes four characters of the name.
    const size_t length = std::strlen(name);
    return length >= 4 && CollatedEqual(name, 4, "ogre", 4);
}

} // namespace

// Parses the pattern by hand in one pass: "walk%02d" with 3 gives "walk03". When it fails partway,
// out has no terminator, so a caller must not read it after false.
bool FormatDirectionName(const char* pattern, int32_t number, char* out, size_t size)
{
    if (size == 0)
        return false;
    size_t used = 0;
    bool converted = false;
    auto put = [&](const char* text, size_t length) {
        // The >= keeps one byte free for the terminator: a buffer of 8 takes at most 7 characters.
        if (used + length >= size)
            return false;
        std::memcpy(out + used, text, length);
        used += length;
        return true;
    };
    for (const char* p = pattern; *p;) {
        if (*p != '%') {
            if (!put(p++, 1))
                return false;
            continue;
        }
        ++p;
        if (*p == '%') {
            if (!put(p++, 1))
                return false;
            continue;
        }
        bool zeroPad = false, leftAlign = false;
        for (; *p == '0' || *p == '-'; ++p)
            (*p == '0' ? zeroPad : leftAlign) = true;
        int width = 0;
        for (int digits = 0; *p >= '0' && *p <= '9'; ++p, ++digits) {
            if (digits == 2)
                return false;
            width = width * 10 + (*p - '0');
        }
        // A second conversion fails here, and so does a pattern ending in a bare "%", where p is
        // at the terminating zero.
        if (converted || (*p != 'd' && *p != 'i' && *p != 'u'))
            return false;
        const bool asUnsigned = *p == 'u';
        ++p;
        converted = true;
        char digits[16];
        std::to_chars_result r = asUnsigned
            ? std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(number))
            : std::to_chars(digits, digits + sizeof digits, number);
        size_t length = static_cast<size_t>(r.ptr - digits);
        // The comparison comes before the subtraction because these are unsigned: a width below
        // the length would wrap to a huge padding.
        size_t padding = static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
        const bool negative = digits[0] == '-';
        // With zero padding the sign goes before the zeros, and skip then leaves it out of the
        // digits: -5 under "%03d" gives "-05".
        if (!leftAlign && zeroPad && negative) {
            if (!put("-", 1))
                return false;
        }
        for (size_t i = 0; !leftAlign && i < padding; ++i) {
            if (!put(zeroPad ? "0" : " ", 1))
                return false;
        }
        const size_t skip = !leftAlign && zeroPad && negative ? 1 : 0;
        if (!put(digits + skip, length - skip))
            return false;
        for (size_t i = 0; leftAlign && i < padding; ++i) {
            if (!put(" ", 1))
                return false;
        }
    }
    out[used] = 0;
    // A pattern without a conversion is refused, since it would give all eight directions the same
    // name.
    return converted;
}

// Collects into a local sequence and copies it out only on success; out.length is cleared first,
// so an error leaves an empty list.
ErrorCode ReadFrameRanges(Tokenizer& reader, int32_t lastFrame, PieceAnimationSet::Sequence& out)
{
    out.length = 0;
    PieceAnimationSet::Sequence read;
    ErrorCode result = kNoError;
    for (;;) {
        int32_t first = 0, second = 0;
        // A range that cannot be read, as at the end of the text, ends the list without an error
        // and keeps the frames read so far.
        if (reader.ReadRange(first, second, false) != kNoError)
            break;
        // Frame numbers below 0 name no frame; -1 only starts the range that ends the
        // list.
        if (first < -1 || second < -1 || (first >= 0 && second < 0)) {
            result = kErrSyntax;
            break;
        }
        // When lastFrame is -1 because the direction-0 animation is missing, a range such as 0>5
        // becomes -1>-1 and ends the list with a single -1.
        first = first > lastFrame ? lastFrame : first;
        second = second > lastFrame ? lastFrame : second;
        if (first == -1) {
            // The end marker takes a slot too, so 128 frames followed by -1 do not fit.
            if (read.length == PieceAnimationSet::kMaxFrames) {
                result = kErrBufferTooSmall;
                break;
            }
            read.frames[static_cast<size_t>(read.length++)] = -1;
            break;
        }
        // Ranges may run backwards: 5>3 has step -1 and count 3 and stores 5, 4, 3.
        const int32_t step = second >= first ? 1 : -1;
        const int32_t count = (second - first) * step + 1;
        // The whole range is checked against the free slots before any frame is written, which
        // keeps the loop below inside the array.
        if (count > PieceAnimationSet::kMaxFrames - read.length) {
            result = kErrBufferTooSmall;
            break;
        }
        for (int32_t frame = first, i = 0; i < count; ++i, frame += step)
            read.frames[static_cast<size_t>(read.length++)] = static_cast<int16_t>(frame);
    }
    if (result == kNoError)
        out = read;
    return result;
}

PieceAnimationSet::PieceAnimationSet() = default;
PieceAnimationSet::~PieceAnimationSet() = default;

FrameImage* PieceAnimationSet::Animation(int action, int direction) const
{
    if (action < 0 || action >= kActions || direction < 0 || direction >= kDirections)
        return nullptr;
    return m_animations[action][direction].get();
}

ErrorCode PieceAnimationSet::Load(const char* kindName, Blitter* blitter)
{
    m_ogre = StartsWithOgre(kindName);
    Tokenizer piece(kPieceType, kindName);
    char unread[256];
    piece.ReadString(m_previewName, sizeof m_previewName);
    piece.ReadString(unread, sizeof unread);
    ErrorCode result = kNoError;
    for (int action = 0; action < kActions; ++action) {
        char name[256];
        if (piece.ReadString(name, sizeof name) != kNoError || name[0] == 0)
            break;
        // The count takes in an action that is then refused, so an index below ActionCount can
        // still have null animations.
        m_actionCount = action + 1;
        if (ErrorCode err = LoadAction(action, name, blitter)) {
            Trace("Quadrello: piece kind \"%s\": action %d (\"%s\") refused, error %d\n", kindName, action, name, err);
            // Loading goes on after a refusal; when several actions fail, the last error is the
            // one returned.
            result = err;
        }
    }
    return result;
}

ErrorCode PieceAnimationSet::LoadAction(int action, const char* descriptionName, Blitter* blitter)
{
    Tokenizer description(kDescriptionType, descriptionName);
    char pattern[256];
    // A description that yields no pattern counts as a missing action, not as an error.
    if (description.ReadString(pattern, sizeof pattern) != kNoError)
        return kNoError;
    std::unique_ptr<FrameImage> animations[kDirections];
    for (int j = 1; j <= kDirections; ++j) {
        char name[256];
        if (!FormatDirectionName(pattern, j, name, sizeof name))
            return kErrSyntax;
        auto animation = std::make_unique<FrameImage>(kAnimationType, name);
        // A direction without frames keeps its null slot while the other directions still load.
        if (animation->GetFrameCount() <= 0)
            continue;
        animation->SetBlitter(blitter);
        animations[j - 1] = std::move(animation);
    }
    // Read only to move the reader on to the frame ranges.
    char soundCue[256];
    description.ReadString(soundCue, sizeof soundCue);
    const int32_t lastFrame = animations[0] ? animations[0]->GetFrameCount() - 1 : -1;
    Sequence sequence;
    if (ErrorCode err = ReadFrameRanges(description, lastFrame, sequence))
        return err;
    m_sequences[static_cast<size_t>(action)] = sequence;
    for (int d = 0; d < kDirections; ++d)
        m_animations[action][d] = std::move(animations[d]);
    return kNoError;
}
