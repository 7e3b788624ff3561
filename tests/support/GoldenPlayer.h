#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// The whole file of a new player "Ann": 'USER' (336 bytes) with the wheel's position,
// then 'SHIP' (28 bytes) with the ship colour in the colour byte and paint regions 2
// and 6.
inline std::string GoldenAnnFile(uint8_t wheelPosition, uint8_t shipColour)
{
    std::string user(336, '\0');
    std::memcpy(user.data(), "Ann", 3);
    std::memset(user.data() + 277, 1, 21);                 // levels
    std::memcpy(user.data() + 300, "\xd0\x07\0\0", 4);     // last scene 2000
    std::memcpy(user.data() + 304, "\x64\0\0\0", 4);       // 100 credits
    user[328] = static_cast<char>(wheelPosition);
    std::string ship(28, '\0');
    ship[16] = static_cast<char>(shipColour);
    const char paints[6] = {1, static_cast<char>(shipColour), 1, 1, 1, static_cast<char>(shipColour)};
    std::memcpy(ship.data() + 17, paints, 6);
    std::memcpy(ship.data() + 24, "\x64\0\0\0", 4);        // fuel 100
    return std::string("USER\0\0\x01\x50", 8) + user + std::string("SHIP\0\0\0\x1c", 8) + ship;
}
