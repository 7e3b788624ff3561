/*
 * Passes the default slot's picture to the application, which does not take ownership of it.
 */
#include "shell/app/CursorManager.h"

#include "shell/app/Application.h"

void CursorManager::Update()
{
    // An 8-bit id cannot exceed the 256 slots, so no range check is needed.
    OvkSprite* cursor = m_slots[m_defaultId];
    Application* app = Application::Get();
    if (cursor && app)
        app->SetCursor(cursor, false);
}
