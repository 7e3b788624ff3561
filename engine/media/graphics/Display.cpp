#include "engine/media/graphics/Display.h"

Display::~Display() = default;
