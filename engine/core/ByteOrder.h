#pragma once

// The byte-order helpers live with the platform so that every program shares them.
#include "platform/ByteOrder.h"
