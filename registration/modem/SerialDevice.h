#pragma once

#include "platform/SerialPort.h"
#include "registration/modem/CommDevice.h"

#include <memory>

// A CommDevice on a serial line. The settings text is the device path ("/dev/ttyACM0",
// a pseudo-terminal in tests); writes and empty reads run the idle pump, where a Cancel
// sets the abort flag.
class SerialDevice : public CommDevice {
public:
    static constexpr long kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400};

    explicit SerialDevice(std::string_view settings = {}) : CommDevice(settings) {}
    ~SerialDevice() override;

    int Open() override;
    int Close() override;
    int SendPtr(const void* bytes, long n, bool dump) override;
    int Read(void* buffer, long n, long& count) override;
    long BytesWaiting() override;
    int Reset() override;

    // Checks the held port and writes its status dump when tracing; 0 or -1 (the port
    // is closed again on failure).
    virtual int OpenX();
    // Five lines of the line and port state.
    void StatusDump(Displayer& displayer);
    // The speed of kBaudRates[index]; 0, or -1 for a bad index or no port.
    int SetBaudIndex(int index);

    bool HasPort() const { return m_port && m_port->IsOpen(); }
    platform::SerialPort* Port() { return m_port.get(); }
    // Takes over a port opened elsewhere (the line manager's connected call).
    void AdoptPort(std::unique_ptr<platform::SerialPort> port) { m_port = std::move(port); }
    void ForgetPort() { m_port.reset(); }
    std::unique_ptr<platform::SerialPort> TakePortBack() { return std::move(m_port); }

protected:
    void ReportSystemError();

private:
    std::unique_ptr<platform::SerialPort> m_port;
};
