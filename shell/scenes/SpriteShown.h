#pragma once

#include "engine/media/graphics/OvkSprite.h"

// Shows or hides a sprite once, whatever its hide count was: a shown sprite is never
// shown twice nor a hidden one hidden twice, so one call undoes the other. A null
// sprite is left alone.
inline void SetShown(OvkSprite* sprite, bool shown)
{
    if (!sprite)
        return;
    if (shown && sprite->HideCount() != 0)
        sprite->Show(false);
    else if (!shown && sprite->HideCount() == 0)
        sprite->Hide(0);
}

inline bool IsShown(const OvkSprite* sprite)
{
    return sprite && sprite->HideCount() == 0;
}
