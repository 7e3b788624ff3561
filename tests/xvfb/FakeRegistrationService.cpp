// The fake registration service as a program of its own, for walks of the registration
// program under Xvfb: it writes the owner's "modem.conf" that reaches it, opens a
// pseudo-terminal, prints the terminal's path on a line, and answers on it as a modem
// behind the X.25 network until its standard input closes; then it writes the data
// packets' bodies it took into the bodies file, one after another.
//
// Usage: fake_registration_service <modem.conf to write> <bodies file>
#include "registration/modem/FakeRegistrationService.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <modem.conf> <bodies file>\n", argv[0]);
        return 2;
    }
    const FakeRegistrationService::Secrets secrets = ServiceSecrets();
    {
        std::ofstream conf(argv[1], std::ios::binary | std::ios::trunc);
        conf << ServiceModemConf(secrets);
        if (!conf) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    }
    ::chmod(argv[1], 0600);
    platform::PseudoTerminal line;
    if (line.Open() != 0) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    FakeRegistrationService service(line, FakeRegistrationService::Mode::Clean, secrets);
    service.SetReply({});
    service.SetPacketsBeforeReply(3);
    // A step waits up to 5 ms for the line: the start Nak comes about a second after the
    // network call stands, once the caller has drained the line.
    service.SetStartQuietSteps(200);
    std::printf("%s\n", line.DevicePath().c_str());
    std::fflush(stdout);
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 0) > 0) {
            char byte;
            if (::read(STDIN_FILENO, &byte, 1) <= 0)
                break;
        }
        service.Step();
    }
    std::ofstream bodies(argv[2], std::ios::binary | std::ios::trunc);
    for (const std::string& body : service.Bodies())
        bodies << body << '\n';
    return bodies ? 0 : 1;
}
