#pragma once

#include "platform/Calendar.h"
#include "registration/core/FieldCode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The per-product status value in the profile's "RegStatus" section, named by the product
// code: what the owner last did (registered by which road, declined, postponed) and when.
//
//   M modem  E e-mail  B printed form  T FTP  F any other attempt  L later  N never

// "T 9907161430": the letter, a blank, then year modulo 100, month, day, hour and minute
// of the local time, two digits each.
std::string FormatRegStatus(char letter, const platform::CalendarTime& local);

// The value name of a product code: its first four characters, blanks after a shorter one.
FieldCode ProductStatusCode(std::string_view productCode);

// Writes the status of the product; at the given time (seconds since 1970 UTC) or now.
bool WriteRegStatus(const FieldCode& product, char letter, std::optional<int64_t> time = std::nullopt);
// The stored status of the product; "" when none.
std::string ReadRegStatus(const FieldCode& product);
