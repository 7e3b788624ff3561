/*
 * A small state machine for an icon's animation: the pointer methods and StepDue return an action
 * for the caller to carry out and play nothing themselves. m_current is the step in progress and
 * m_queued the one StepDue moves to next.
 */
#include "shell/scenes/HubIconSteps.h"

HubIconSteps::Action HubIconSteps::PointerOver(int32_t frame)
{
    if (m_current == kClosed) {
        m_queued = kOpening;
        return {Action::kPostStep};
    }
    if (m_current == kClosing) {
        // A change of mind: open again from the mirrored frame of the opening.
        int32_t mirrored = kLastFrame - frame;
        if (mirrored > kOpeningLast) {
            m_current = m_queued = kOpen;
            return {Action::kPlay, kOpenFirst, kOpenLast};
        }
        m_current = kOpening;
        m_queued = kOpen;
        return {Action::kPlay, mirrored < 0 ? 0 : mirrored, kOpeningLast};
    }
    return {};
}

HubIconSteps::Action HubIconSteps::PointerAway(int32_t frame)
{
    if (m_current == kOpening) {
        // The further the opening has got, the earlier the closing starts; the result is kept from
        // falling before kClosingFirst.
        int32_t mirrored = (kLastFrame - 1) - frame;
        m_current = kClosing;
        m_queued = kClosed;
        return {Action::kPlay, mirrored < kClosingFirst ? kClosingFirst : mirrored, kLastFrame};
    }
    if (m_current == kOpen) {
        m_queued = kClosing;
        return {Action::kPostStep};
    }
    return {};
}

HubIconSteps::Action HubIconSteps::StepDue()
{
    // While open, m_queued stays kOpen, so each further step plays the open frames again until
    // PointerAway queues kClosing.
    m_current = m_queued;
    switch (m_current) {
    case kClosed:
        return {Action::kStopAtRest};
    case kOpening:
        m_queued = kOpen;
        return {Action::kPlay, 0, kOpeningLast};
    case kOpen:
        return {Action::kPlay, kOpenFirst, kOpenLast};
    case kClosing:
        m_queued = kClosed;
        return {Action::kPlay, kClosingFirst, kLastFrame};
    }
    return {};
}
