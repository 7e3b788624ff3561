#pragma once

#include <array>
#include <cstdint>

// The money side of the shop: the wallet (credits not yet on the counter), the coins of
// 1, 10 and 100 on the counter, and the escalation of wrong payments. The scene moves
// the pictures; this keeps the sums.
class ShopTill {
public:
    static constexpr int kValues = 3;
    static constexpr std::array<int32_t, kValues> kCoinValue = {1, 10, 100};
    // Coins dropped at or left of this x go back into the wallet.
    static constexpr int16_t kWalletSide = 275;

    enum Step : int32_t { kNoStep = 0, kTooMuch1 = 1, kTooMuch2 = 2, kTooLittle1 = 3, kTooLittle2 = 4 };

    // What pressing buy comes to.
    enum class Verdict {
        kCannotPay,      // nothing on the counter, or counter and wallet below the price
        kPurchase,       // the exact price
        kTooLittle,      // first too-little lines
        kTooLittleMore,  // second too-little lines
        kTooLittleFinal, // the last lines, then the price is counted out
        kTooMuch,        // first too-much lines, then the coins are handed back
        kTooMuchMore,    // second too-much lines, then the coins are handed back
        kTooMuchFinal,   // the last lines, then the price is counted out
    };

    void Open(int32_t wallet);

    int32_t Wallet() const { return m_wallet; }
    int32_t Total() const;
    int32_t Count(int value) const { return m_counts[value]; }
    int32_t EscalationStep() const { return m_step; }
    bool ConveyorMoved() const { return m_conveyorMoved; }
    // The wallet holds at least one coin of that value.
    bool Available(int value) const { return m_wallet >= kCoinValue[value]; }

    // A coin of that value taken from the wallet; false (nothing taken) when the counter
    // already holds the most of that value, or the wallet cannot give it.
    bool TakeFromWallet(int value);
    bool CounterFull(int value) const { return m_counts[value] >= kMaxCoins; }
    // A coin of that value taken off the counter.
    bool TakeFromCounter(int value);
    // The coin in hand dropped at x: back into the wallet or onto the counter. Answers
    // whether it went onto the counter.
    bool Drop(int value, int16_t x);
    // Whether the drop just made is the first on the counter since the conveyor moved;
    // the flag is cleared.
    bool TakeConveyorMoved();

    // The conveyor moved: the escalation starts again.
    void ConveyorMove();
    Verdict Buy(int32_t price);
    // The coins on the counter go back into the wallet.
    void HandBack();
    // The counter's coins back into the wallet, then the price from the wallet onto the
    // counter as 100s, 10s and 1s.
    void CountOut(int32_t price);
    // After a purchase the coins slide away: the counter is empty, the wallet unchanged.
    void ClearCounter();
    // The wallet set anew (the tutorial's 1000, or the credits after it).
    void SetWallet(int32_t wallet) { m_wallet = wallet; }

    static constexpr int32_t kMaxCoins = 30;

private:
    int32_t m_wallet = 0;
    std::array<int32_t, kValues> m_counts = {};
    int32_t m_step = kNoStep;
    bool m_conveyorMoved = true;
};
