/*
 * Fills the value once, from a statement whose code must be read first.
 */
#include "registration/controls/VkDataHolder.h"

#include "registration/script/ScriptReading.h"

VkDataHolder::VkDataHolder(std::istream& in)
{
    SetCode(ReadScriptCode(in));
    m_value = ReadStatementText(in, StatementText::DataHolder);
}
