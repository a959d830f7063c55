#pragma once

#include <cstdint>
#include <initializer_list>

struct ViscaCamera;
struct ViscaLink;

// The camera message catalogue: one row per message, in identifier order (messagetable.cpp).

struct ValueSpan {
    int low;
    int high;
};

// The values a camera takes for one of a message's values, as up to maxSpans spans; no spans
// means any value.
class ValueRange {
public:
    static constexpr int maxSpans = 7;

    constexpr ValueRange() = default;
    constexpr ValueRange(std::initializer_list<ValueSpan> spans) {
        for (const ValueSpan& span : spans)
            m_spans[m_count++] = span;
    }

    // Takes one more value: the last span grows when the value follows it, else a span is added.
    constexpr void join(int value) {
        if (m_count > 0 && m_spans[m_count - 1].high + 1 == value) {
            m_spans[m_count - 1].high = value;
            return;
        }
        m_spans[m_count++] = {value, value};
    }

    constexpr int count() const { return m_count; }
    constexpr const ValueSpan* begin() const { return m_spans; }
    constexpr const ValueSpan* end() const { return m_spans + m_count; }

private:
    ValueSpan m_spans[maxSpans]{};
    int m_count = 0;
};

// How a message is sent. The form of the command function gives the number of values; a command
// that writes a numbered camera register carries its register instead of a first value.
class MessageCommand {
public:
    using Bare = uint32_t (*)(ViscaLink*, const ViscaCamera*);
    using One = uint32_t (*)(ViscaLink*, const ViscaCamera*, uint32_t);
    using Two = uint32_t (*)(ViscaLink*, const ViscaCamera*, uint32_t, uint32_t);

    constexpr MessageCommand() = default;
    constexpr MessageCommand(Bare command) : m_bare(command), m_values(0) {}
    constexpr MessageCommand(One command) : m_one(command), m_values(1) {}
    constexpr MessageCommand(Two command) : m_two(command), m_values(2) {}
    constexpr MessageCommand(Two command, uint32_t reg)
        : m_two(command), m_reg(reg), m_hasReg(true), m_values(1) {}

    constexpr bool exists() const { return m_values >= 0; }
    constexpr int values() const { return m_values; }
    // 255 for a message that has no command.
    uint32_t send(ViscaLink* l, const ViscaCamera* c, uint32_t v1, uint32_t v2) const;

private:
    Bare m_bare = nullptr;
    One m_one = nullptr;
    Two m_two = nullptr;
    uint32_t m_reg = 0;
    bool m_hasReg = false;
    int m_values = -1;
};

// How a message is read, in the same forms as its command.
class MessageInquiry {
public:
    using One = uint32_t (*)(ViscaLink*, const ViscaCamera*, int32_t*);
    using Two = uint32_t (*)(ViscaLink*, const ViscaCamera*, int32_t*, int32_t*);
    using Register = uint32_t (*)(ViscaLink*, const ViscaCamera*, uint32_t, int32_t*);

    constexpr MessageInquiry() = default;
    constexpr MessageInquiry(One inquiry) : m_one(inquiry), m_values(1) {}
    constexpr MessageInquiry(Two inquiry) : m_two(inquiry), m_values(2) {}
    constexpr MessageInquiry(Register inquiry, uint32_t reg)
        : m_register(inquiry), m_reg(reg), m_values(1) {}

    constexpr bool exists() const { return m_values >= 0; }
    constexpr int values() const { return m_values; }
    // 255, leaving the outputs alone, for a message that has no inquiry.
    uint32_t run(ViscaLink* l, const ViscaCamera* c, int32_t* v1, int32_t* v2) const;

private:
    One m_one = nullptr;
    Two m_two = nullptr;
    Register m_register = nullptr;
    uint32_t m_reg = 0;
    int m_values = -1;
};

enum class GlobalPreset : bool { skip, hold };
// A continuous value (a slider, the ePTZ window) is queued: an unsent one takes the newer value.
// Everything else goes in its turn, each as given.
enum class MessageSend : bool { inTurn, queued };
enum class RemoteSet : bool { refused, allowed };

struct MessageRow {
    constexpr MessageRow(int id, const char* identifier, const char* name, MessageCommand command,
                         MessageInquiry inquiry, GlobalPreset preset, MessageSend send,
                         RemoteSet remote, ValueRange val1 = {}, ValueRange val2 = {})
        : id(id),
          identifier(identifier),
          name(name),
          command(command),
          inquiry(inquiry),
          preset(preset),
          send(send),
          remote(remote),
          val1(val1),
          val2(val2) {}

    int id;
    const char* identifier;
    const char* name;  // null: the message has no name text
    MessageCommand command;
    MessageInquiry inquiry;
    GlobalPreset preset;
    MessageSend send;
    RemoteSet remote;
    ValueRange val1;
    ValueRange val2;

    // Taken from the command, or from the inquiry of a message that is only read.
    constexpr int values() const { return command.exists() ? command.values() : inquiry.values(); }
};

// Null outside the camera messages.
const MessageRow* messageRow(int id);
