#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

// A named check on a field value (CONSTRAINT), attached to controls by code. Flags:
inline constexpr uint32_t kConstraintRequired = 0x1;
inline constexpr uint32_t kConstraintEmail = 0x8;       // e-mail-like when not empty
inline constexpr uint32_t kConstraintDigits = 0x10;     // digits only
inline constexpr uint32_t kConstraintMask = 0x10000;    // set on every mask constraint
inline constexpr uint32_t kConstraintUntouchedEmpty = 0x20000;  // an untouched masked field reads empty

// Why a value failed: the message shown (its number in the "CNST" group, 0 for a fixed
// text), its text and caption.
struct ConstraintFailure {
    int message = 0;
    std::string text;
    std::string caption;
};

class Constraint {
public:
    static constexpr int32_t kNoMaximum = 32767;

    // name, flags, minimum length, maximum length (taken only when above 0).
    explicit Constraint(std::istream& in);
    Constraint(std::string name, uint32_t flags, int32_t minimum = 0, int32_t maximum = kNoMaximum);
    virtual ~Constraint() = default;

    // Whether the value passes; when it does not, the reason is shown in a message box.
    bool Check(const std::string& value) const;
    // The same test without a box: true when it passes, else failure says why.
    virtual bool Evaluate(const std::string& value, ConstraintFailure& failure) const;
    uint32_t GetFlags() const { return m_flags; }
    // The mask and its empty form; nothing for a plain constraint.
    virtual bool GetMask(std::string& mask, std::string& emptyForm) const;

    // flags = (flags | set) & ~clear.
    void SetClearFlags(uint32_t set, uint32_t clear) { m_flags = (m_flags | set) & ~clear; }
    const std::string& Name() const { return m_name; }
    int32_t MinimumLength() const { return m_minimum; }
    int32_t MaximumLength() const { return m_maximum; }

protected:
    Constraint() = default;
    void ReadNameAndFlags(std::istream& in);

    std::string m_name;
    uint32_t m_flags = 0;
    int32_t m_minimum = 0;
    int32_t m_maximum = kNoMaximum;
};

// A constraint with a mask (MASK): name, flags (0x10000 added), mask word, empty-form
// word. A required mask must be filled completely; one not required passes filled, empty
// or exactly its empty form.
class MaskConstraint : public Constraint {
public:
    explicit MaskConstraint(std::istream& in);
    MaskConstraint(std::string name, uint32_t flags, std::string mask, std::string emptyForm);

    bool Evaluate(const std::string& value, ConstraintFailure& failure) const override;
    bool GetMask(std::string& mask, std::string& emptyForm) const override;

private:
    std::string m_mask;
    std::string m_emptyForm;
};

// The process-wide list of constraints, which owns them.
Constraint& AddConstraint(std::unique_ptr<Constraint> constraint);
// The first constraint of the name (exact), or null.
Constraint* FindConstraint(const std::string& name);
void FreeConstraints();
