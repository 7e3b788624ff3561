#include "FakeRegistrationService.h"

#include "platform/ByteOrder.h"
#include "registration/modem/Packet.h"

namespace {

void PutRecord(std::vector<uint8_t>& body, const char* code, const char* target, const std::string& args)
{
    uint32_t length = static_cast<uint32_t>(4 + args.size());
    body.insert(body.end(), code, code + 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        body.push_back(static_cast<uint8_t>(length >> shift));
    body.insert(body.end(), target, target + 4);
    body.insert(body.end(), args.begin(), args.end());
}

} // namespace

FakeRegistrationService::FakeRegistrationService(platform::PseudoTerminal& line, Mode mode, Secrets secrets)
    : m_line(line), m_mode(mode), m_secrets(std::move(secrets))
{
    SetReply({{"SETF", "FNAM", std::string("\x03Kim", 4)}, {"HIDF", "PHON", ""}, {"XXXX", "ABCD", "xyz"},
              {"NSCR", "    ", ""}});
}

void FakeRegistrationService::SetReply(const std::vector<Record>& records)
{
    std::vector<uint8_t> body;
    for (const Record& record : records)
        PutRecord(body, record.code.c_str(), record.target.c_str(), record.arguments);
    Packet reply;
    reply.Append(body.data(), static_cast<long>(body.size()));
    reply.Finish();
    m_reply.assign(reply.Data(), reply.Data() + reply.Size());
}

void FakeRegistrationService::Step()
{
    uint8_t chunk[512];
    long got = m_line.Read(chunk, sizeof chunk, 5);
    if (m_stage == Stage::Service && m_startPending && got <= 0 && ++m_quietSteps >= m_startQuietSteps) {
        // The start Nak goes out once the caller is listening, after its drain.
        m_startPending = false;
        SendControl(Packet::kNak);
    }
    if (got <= 0 || m_stage == Stage::Quiet)
        return;
    if (m_stage == Stage::Service) {
        m_frames.insert(m_frames.end(), chunk, chunk + got);
        OnFrames();
        return;
    }
    for (long i = 0; i < got; ++i) {
        if (chunk[i] == '\r') {
            std::string line;
            line.swap(m_text);
            OnLine(line);
        } else {
            m_text += static_cast<char>(chunk[i]);
        }
    }
}

void FakeRegistrationService::OnLine(const std::string& line)
{
    auto say = [&](const std::string& text) { m_line.Write(text.data(), text.size()); };
    switch (m_stage) {
    case Stage::Command:
        if (line.rfind("ATDT", 0) == 0) {
            if (m_mode == Mode::NoAnswer)
                break;
            say("\r\nCONNECT 9600\r\n");
            m_stage = Stage::WakeUp;
        } else if (line.rfind("AT", 0) == 0) {
            say("\r\nOK\r\n");
        }
        break;
    case Stage::WakeUp:
        if (line == "...") {
            say(m_secrets.greeting + "\r\n");
            m_stage = Stage::Nui;
        }
        break;
    case Stage::Nui:
        if (line == "NUI " + m_secrets.nui) {
            say("password: ");
            m_stage = Stage::Password;
        }
        break;
    case Stage::Password:
        if (line == m_secrets.password) {
            say("\r\nNUI active\r\n");
            m_stage = Stage::Address;
        }
        break;
    case Stage::Address:
        if (line == m_secrets.address) {
            say("\r\ncall connected\r\n");
            if (m_mode == Mode::Silent) {
                m_stage = Stage::Quiet;
                break;
            }
            m_stage = Stage::Service;
            m_startPending = true;
        }
        break;
    default:
        break;
    }
}

void FakeRegistrationService::SendFrame(const std::vector<uint8_t>& frame)
{
    m_line.Write(frame.data(), frame.size());
}

void FakeRegistrationService::SendControl(uint8_t type)
{
    Packet control(type);
    control.Finish();
    m_line.Write(control.Data(), control.Size());
}

void FakeRegistrationService::SendReply()
{
    std::vector<uint8_t> frame = m_reply;
    bool first = m_replies++ == 0;
    if (first && m_mode == Mode::Corrupt)
        frame[12] ^= 0x40;
    if (first && m_mode == Mode::Cut)
        frame.resize(frame.size() / 2);
    SendFrame(frame);
    if (first && m_mode == Mode::Duplicate)
        SendFrame(frame);
}

void FakeRegistrationService::OnFrames()
{
    while (m_frames.size() >= 6) {
        if (m_frames[0] != 0x01 || m_frames[1] != 0x00) {
            m_frames.erase(m_frames.begin());
            continue;
        }
        uint32_t length = ReadBE32(m_frames.data() + 2);
        if (length > Packet::kMaxLengthField) {
            m_frames.clear();
            SendControl(Packet::kNak);
            return;
        }
        size_t size = length + Packet::kHeaderSize;
        if (m_frames.size() < size)
            return;
        Packet frame;
        frame.SetSize(size);
        std::copy(m_frames.begin(), m_frames.begin() + static_cast<long>(size), frame.Data());
        m_frames.erase(m_frames.begin(), m_frames.begin() + static_cast<long>(size));
        if (!frame.Validate(false)) {
            SendControl(Packet::kNak);
            continue;
        }
        if (frame.Type() == Packet::kAck) {
            m_replyAcknowledged = true;
            continue;
        }
        if (frame.Type() == Packet::kNak) {
            ++m_naksReceived;
            if (m_replies > 0)
                SendReply();
            continue;
        }
        if (frame.LengthField() == m_lastLength && frame.StoredChecksum() == m_lastChecksum) {
            ++m_duplicates;
            SendControl(Packet::kAck);
            continue;
        }
        m_lastLength = frame.LengthField();
        m_lastChecksum = frame.StoredChecksum();
        ++m_taken;
        m_bodies.emplace_back(reinterpret_cast<const char*>(frame.Data()) + 8, frame.Size() - 10);
        if (m_mode == Mode::Drop && !m_droppedOnce) {
            m_droppedOnce = true;
            continue;
        }
        SendControl(Packet::kAck);
        if (m_taken == m_packetsBeforeReply)
            SendReply();
    }
}
