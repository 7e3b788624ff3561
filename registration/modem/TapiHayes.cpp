/*
 * Places a call through the line manager and uses that call's port as its own until hang-up, when
 * the port goes back. The destructor hangs up too.
 */
#include "registration/modem/TapiHayes.h"

TapiHayes::~TapiHayes()
{
    HangUp();
}

bool TapiHayes::Dial(std::string_view number)
{
    SetNumber(number);
    Trace(std::string("About to call number") + Number());
    GetLineMgr().SetDevicePath(Settings());
    if (!GetLineMgr().MakeCall(Number())) {
        Trace("Tapi did not connect to number");
        return false;
    }
    AdoptPort(GetLineMgr().TakePort());
    Trace("About to open device");
    OpenX();
    Trace("Back from OpenX");
    Trace(HasPort() ? "Unit is valid" : "Unit NOT Valid ! ! ! ");
    SetConnected(true);
    return true;
}

void TapiHayes::HangUp()
{
    // The command needs the port, so it goes out before the port is returned.
    if (HasPort())
        SendCommand("S0=0");
    GetLineMgr().ReturnPort(TakePortBack());
    GetLineMgr().Shutdown();
    SetConnected(false);
}
