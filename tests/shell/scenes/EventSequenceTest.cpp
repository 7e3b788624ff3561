/*
 * Feeds small scripts to an event sequence and checks which events reach the target, in what order
 * and with what state left behind. A script is parsed into voice and data events grouped by line
 * number; StartLine fires the first event of a line, NextEvent moves on within it, and each fired
 * event goes to the target's HandleEvent. The recording target writes down what arrives and can
 * call back into the sequence from its handler, which covers re-entrant use. Passing -1 means the
 * next event of the whole sequence to StartLine, but the next of the current line to NextEvent.
 */
#include "shell/scenes/EventSequence.h"

#include "engine/core/AppServices.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records each event it receives as "voice NAME (line)" or "data A B (line)".
class RecordingScene : public EventHandler {
public:
    RecordingScene() : EventHandler(false, false, false, 0, 0) {}

    bool HandleEvent(const EventMessage& message) override
    {
        // The cast is only followed for voice messages, where param1 holds the address of the
        // event. In a data message param1 is the first number itself, so no line can be read from
        // it and the entry shows just the two numbers.
        const auto* event = reinterpret_cast<const SequenceEvent*>(message.param1);
        if (message.type == SequenceEvent::kVoiceType) {
            const auto* voice = reinterpret_cast<const VoiceEvent*>(message.param1);
            seen.push_back("voice " + std::string(voice->Voice().CStr()) + " (" + std::to_string(event->Line()) + ")");
        } else {
            seen.push_back("data " + std::to_string(message.param1) + " " + std::to_string(message.param2));
        }
        senders.push_back(message.sender);
        // The hook runs after the event is recorded, so events fired from inside it appear later
        // in seen than the one that caused them.
        if (onEvent)
            onEvent(message);
        return true;
    }

    std::vector<std::string> seen;
    std::vector<const void*> senders;
    std::function<void(const EventMessage&)> onEvent;
};

std::unique_ptr<EventSequence> FromText(const std::string& text, EventHandler* target)
{
    // The length is passed explicitly, so an empty script is simply zero characters.
    return std::make_unique<EventSequence>(text.data(), static_cast<uint32_t>(text.size()), target);
}

const std::string kSample = "Line 2\r\n  PlayVoice MEME012\r\n  DataEvent 5, 7\r\nLine 3 PlayVoice MEME014\r\n\"-End-\"\r\n";

TEST(EventSequenceTest, SampleFiresItsLineInOrderAndThenRunsOut)
{
    RecordingScene scene;
    auto sequence = FromText(kSample, &scene);
    ASSERT_EQ(sequence->EventCount(), 3);
    EXPECT_EQ(sequence->CurrentEvent(), nullptr);

    sequence->StartLine(2);
    ASSERT_EQ(scene.seen, (std::vector<std::string>{"voice MEME012 (2)"}));
    EXPECT_EQ(scene.senders.back(), sequence.get());
    EXPECT_TRUE(sequence->NextEvent(-1));
    EXPECT_EQ(scene.seen.back(), "data 5 7");
    EXPECT_EQ(sequence->CurrentEvent()->Message().type, SequenceEvent::kDataType);
    // Running out of the line returns false and also clears the current event, which is why the
    // next StartLine(-1) begins again at the first event.
    EXPECT_FALSE(sequence->NextEvent(-1)) << "the line-3 voice belongs to another line";
    EXPECT_EQ(scene.seen.size(), 2u);
    EXPECT_EQ(sequence->CurrentEvent(), nullptr);
    EXPECT_FALSE(sequence->NextEvent(-1)) << "nothing current";

    sequence->StartLine(-1);
    EXPECT_EQ(scene.seen.back(), "voice MEME012 (2)") << "no current event: the first of the sequence";
    sequence->StartLine(-1);
    sequence->StartLine(-1);
    EXPECT_EQ(scene.seen.back(), "voice MEME014 (3)");
    sequence->StartLine(-1);
    EXPECT_EQ(scene.seen.size(), 5u) << "-1 after the last event fires nothing";
    EXPECT_EQ(sequence->CurrentEvent(), nullptr);

    sequence->StartLine(3);
    EXPECT_EQ(scene.seen.back(), "voice MEME014 (3)");
    EXPECT_FALSE(sequence->NextEvent(2));
    sequence->StartLine(9);
    EXPECT_EQ(scene.seen.size(), 6u) << "a line with no events fires nothing";
    EXPECT_EQ(sequence->CurrentEvent(), nullptr);
}

TEST(EventSequenceTest, ALineRunsUntilItRunsOutAndWaitsWhileItsVoiceIsSaid)
{
    struct Step {
        const char* what;
        std::function<void(EventSequence&)> action;
        bool running;
        bool waiting;
    };
    // The steps share one sequence and build on each other, so their order matters. A voice sets
    // the waiting state and a data event clears it; the owner can also set it by hand, and running
    // out, Reset or an unknown line clears both states.
    const Step steps[] = {
        {"built", [](EventSequence&) {}, false, false},
        {"line 2 starts with a voice", [](EventSequence& s) { s.StartLine(2); }, true, true},
        {"its data event", [](EventSequence& s) { s.NextEvent(-1); }, true, false},
        {"the owner waits for an action", [](EventSequence& s) { s.SetWaiting(true); }, true, true},
        {"no more of line 2", [](EventSequence& s) { s.NextEvent(-1); }, false, false},
        {"line 3's voice", [](EventSequence& s) { s.StartLine(3); }, true, true},
        {"abandoned", [](EventSequence& s) { s.Reset(); }, false, false},
        {"a line no event has", [](EventSequence& s) { s.StartLine(9); }, false, false},
    };
    RecordingScene scene;
    auto sequence = FromText(kSample, &scene);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.action(*sequence);
        EXPECT_EQ(sequence->IsLineRunning(), step.running);
        EXPECT_EQ(sequence->IsWaiting(), step.waiting);
    }
    // The voice's owner takes the next event from inside its handler: the data event
    // it fires there leaves the sequence not waiting.
    scene.onEvent = [&](const EventMessage& message) {
        if (message.type == SequenceEvent::kVoiceType)
            sequence->NextEvent(-1);
    };
    sequence->StartLine(2);
    EXPECT_TRUE(sequence->IsLineRunning());
    // StartLine returns after the nested data event has cleared the waiting state, so it must not
    // set that state again once the handler is done.
    EXPECT_FALSE(sequence->IsWaiting());
}

TEST(EventSequenceTest, NextEventWithALineNumberSkipsOtherLines)
{
    RecordingScene scene;
    auto sequence = FromText("Line 1 DataEvent 1 1 Line 2 DataEvent 2 2 Line 1 DataEvent 3 3 Line 1 Line 4 "
                             "DataEvent 4 4 \"-End-\"",
                             &scene);
    ASSERT_EQ(sequence->EventCount(), 4);
    sequence->StartLine(1);
    EXPECT_TRUE(sequence->NextEvent(-1));
    EXPECT_FALSE(sequence->NextEvent(-1));
    EXPECT_EQ(scene.seen, (std::vector<std::string>{"data 1 1", "data 3 3"}));
    sequence->StartLine(1);
    EXPECT_TRUE(sequence->NextEvent(4));
    EXPECT_EQ(scene.seen.back(), "data 4 4");
    sequence->Reset();
    EXPECT_EQ(sequence->CurrentEvent(), nullptr);
    EXPECT_EQ(scene.seen.size(), 4u) << "Reset fires nothing";
}

TEST(EventSequenceTest, VoiceEventsAreFoundThroughTheirMessage)
{
    RecordingScene scene;
    auto sequence = FromText(kSample, &scene);
    // The same text is parsed twice, so the events are equal in content but have different
    // addresses. Contains has to go by address to tell them apart.
    auto other = FromText(kSample, &scene);
    std::vector<EventMessage> messages;
    scene.onEvent = [&](const EventMessage& message) { messages.push_back(message); };
    sequence->StartLine(3);
    other->StartLine(3);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].target, &scene);
    EXPECT_EQ(messages[0].param2, 0);
    EXPECT_TRUE(sequence->Contains(reinterpret_cast<const void*>(messages[0].param1)));
    EXPECT_FALSE(sequence->Contains(reinterpret_cast<const void*>(messages[1].param1)));
    EXPECT_TRUE(other->Contains(reinterpret_cast<const void*>(messages[1].param1)));
    EXPECT_FALSE(sequence->Contains(&scene));
    // The sequence sends events but does not handle them, so a message passed to it is reported as
    // not handled.
    EXPECT_FALSE(sequence->HandleEvent(messages[0]));
}

TEST(EventSequenceTest, TheTargetMayAskForTheNextEventFromItsHandler)
{
    RecordingScene scene;
    auto sequence = FromText(kSample, &scene);
    scene.onEvent = [&](const EventMessage&) { sequence->NextEvent(-1); };
    sequence->StartLine(2);
    EXPECT_EQ(scene.seen, (std::vector<std::string>{"voice MEME012 (2)", "data 5 7"}));
    EXPECT_EQ(sequence->CurrentEvent(), nullptr);
}

TEST(EventSequenceTest, ScriptsEndAtTheFirstWordThatIsNotAKeyword)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"mixed case", "line 2 PLAYVOICE meme012 dataevent 5 7 LINE 3 playVoice MEME014 -end-",
         {"voice meme012 (2)", "data 5 7", "voice MEME014 (3)"}},
        {"no end word", "Line 1 DataEvent 1 2", {"data 1 2"}},
        {"data cut short by a word", "Line 1 PlayVoice A DataEvent 5 Oops Line 2 PlayVoice B",
         {"voice A (1)"}},
        {"data cut short by the end", "Line 1 PlayVoice A DataEvent 5", {"voice A (1)"}},
        {"voice without a name", "Line 1 DataEvent 3 4 PlayVoice", {"data 3 4"}},
        {"unknown keyword", "Line 1 PlayVoice A Speak B Line 2 PlayVoice C", {"voice A (1)"}},
        {"empty lines", "Line 1 Line 2 PlayVoice A Line 3", {"voice A (2)"}},
        {"line without a number", "Line 1 PlayVoice A Line PlayVoice B", {"voice A (1)"}},
        {"no Line first", "PlayVoice A Line 1 PlayVoice B", {}},
        {"empty", "", {}},
        {"comments between words", "Line 1 // first\r\nPlayVoice A /* two */ DataEvent 8 9", {"voice A (1)", "data 8 9"}},
    };
    for (const Case& c : cases) {
        RecordingScene scene;
        auto sequence = FromText(c.text, &scene);
        EXPECT_EQ(sequence->EventCount(), static_cast<int16_t>(c.events.size())) << c.name;
        // Starting with -1 walks the events across line borders, and the loop ends when the call
        // after the last event leaves none current. An empty script ends at once.
        sequence->StartLine(-1);
        while (sequence->CurrentEvent())
            sequence->StartLine(-1);
        EXPECT_EQ(scene.seen, c.events) << c.name;
    }
}

TEST(EventSequenceTest, ReadsTheScriptResourceByName)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zm-eseq-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path folder = pattern;
    Library library((folder / "Seq.dat").string().c_str());
    ASSERT_EQ(library.Create(0), 0);
    ASSERT_EQ(library.Open(), 0);
    ASSERT_EQ(library.Add(EventSequence::kType, "Tutorial1", static_cast<uint32_t>(kSample.size()), kSample.data()), 0);
    ASSERT_EQ(library.Close(), 0);
    Loader loader;
    ASSERT_EQ(loader.AddLibrary(library), 0);
    GetAppServices().loader = &loader;
    {
        // The inner block destroys both sequences before the loader they were read through is
        // withdrawn.
        RecordingScene scene;
        EventSequence sequence(String("Tutorial1"), &scene);
        EXPECT_EQ(sequence.EventCount(), 3);
        // A name that is not in the archive gives an empty sequence, and starting it is harmless:
        // no event reaches the target.
        EventSequence missing(String("NoSuchScript"), &scene);
        EXPECT_EQ(missing.EventCount(), 0);
        missing.StartLine(-1);
        EXPECT_TRUE(scene.seen.empty());
    }
    GetAppServices().loader = nullptr;
    loader.RemoveLibrary(library);
    std::filesystem::remove_all(folder);
}

} // namespace
