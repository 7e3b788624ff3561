/*
 * Keeps the sums as coins pass between wallet, hand and counter. A coin taken from either side is
 * in neither sum until Drop places it. Buy judges only the counter's total and advances the
 * escalation; moving the coins is left to HandBack, CountOut and ClearCounter.
 */
#include "workshop/shop/ShopTill.h"

void ShopTill::Open(int32_t wallet)
{
    m_wallet = wallet;
    m_counts = {};
    m_step = kNoStep;
    m_conveyorMoved = true;
}

int32_t ShopTill::Total() const
{
    int32_t total = 0;
    for (int v = 0; v < kValues; ++v)
        total += kCoinValue[v] * m_counts[v];
    return total;
}

bool ShopTill::TakeFromWallet(int value)
{
    if (CounterFull(value) || !Available(value))
        return false;
    m_wallet -= kCoinValue[value];
    return true;
}

bool ShopTill::TakeFromCounter(int value)
{
    if (m_counts[value] == 0)
        return false;
    --m_counts[value];
    return true;
}

bool ShopTill::Drop(int value, int16_t x)
{
    // A full counter also sends the coin to the wallet, so the coin in hand is not lost.
    if (x <= kWalletSide || CounterFull(value)) {
        m_wallet += kCoinValue[value];
        return false;
    }
    ++m_counts[value];
    return true;
}

bool ShopTill::TakeConveyorMoved()
{
    const bool moved = m_conveyorMoved;
    m_conveyorMoved = false;
    return moved;
}

void ShopTill::ConveyorMove()
{
    m_step = kNoStep;
    m_conveyorMoved = true;
}

ShopTill::Verdict ShopTill::Buy(int32_t price)
{
    const int32_t total = Total();
    if (total == 0 || total + m_wallet < price)
        return Verdict::kCannotPay;
    if (total == price)
        return Verdict::kPurchase;
    // Both directions share m_step, so paying too little after kTooMuch2 starts again at
    // kTooLittle.
    if (total < price) {
        if (m_step == kTooLittle1) {
            m_step = kTooLittle2;
            return Verdict::kTooLittleMore;
        }
        if (m_step == kTooLittle2)
            return Verdict::kTooLittleFinal;
        m_step = kTooLittle1;
        return Verdict::kTooLittle;
    }
    if (m_step == kTooMuch1) {
        m_step = kTooMuch2;
        return Verdict::kTooMuchMore;
    }
    if (m_step == kTooMuch2)
        return Verdict::kTooMuchFinal;
    m_step = kTooMuch1;
    return Verdict::kTooMuch;
}

void ShopTill::HandBack()
{
    m_wallet += Total();
    m_counts = {};
}

void ShopTill::CountOut(int32_t price)
{
    // The counter's coins must return first, since the wallet alone may not cover the price.
    HandBack();
    m_wallet -= price;
    int32_t left = price;
    // Largest coins first: 275 becomes two 100s, seven 10s and five 1s.
    for (int v = kValues - 1; v >= 0; --v) {
        m_counts[v] = left / kCoinValue[v];
        left -= m_counts[v] * kCoinValue[v];
    }
}

void ShopTill::ClearCounter()
{
    m_counts = {};
}
