#pragma once

class HayesDevice;

// The logon to the X.25 network over a connected modem call, by the script of string
// resource kLogonScript (see ModemContent.h for its lines).
class X25 {
public:
    static constexpr int kLogonScript = 803;
    static constexpr int kLogonFailed = -108;

    explicit X25(HayesDevice* device) : m_device(device) {}
    virtual ~X25() = default;

    // 0 when the call to the service stands (or there is no connected device), -108 as
    // soon as an expected text does not come.
    int Logon();

private:
    HayesDevice* m_device;
};
