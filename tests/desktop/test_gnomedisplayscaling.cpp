/*
 * Writes D-Bus messages in memory, with no bus involved, and checks what StretchesX11Clients says
 * of them. State() puts together a whole answer field by field, and each ScalingCase row goes
 * through it once, with its scales and layout mode as the only difference between rows. The
 * remaining tests hand over what is not such an answer: a null pointer, a message with other
 * arguments and an error. Each Message owns one reference, which its deleter gives back.
 */
#include "GnomeDisplayScaling.h"

#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

// the properties' layout-mode: none, a number, or a value of another type
using LayoutMode = std::variant<std::monostate, dbus_uint32_t, std::string>;

// One row of the table. The name becomes part of the gtest name, so it has to be unique and made
// of letters, digits or underscores.
struct ScalingCase {
    std::string_view name;
    std::vector<double> logicalMonitorScales;
    LayoutMode layoutMode;
    bool stretched;
};

// gtest prints a failing parameter through this operator; without it the struct would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const ScalingCase& scalingCase) {
    return out << scalingCase.name;
}

using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

// A method return made on its own, without the call it would answer: it is never sent, only read
// back in this process.
Message Reply() {
    return Message(dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN), &dbus_message_unref);
}

// Even an array without elements has to be opened and closed, because its element type is part of
// the message's signature. Leaving it out would shift every later field by one.
void AppendEmptyArray(DBusMessageIter& into, const char* elementSignature) {
    DBusMessageIter array;
    dbus_message_iter_open_container(&into, DBUS_TYPE_ARRAY, elementSignature, &array);
    dbus_message_iter_close_container(&into, &array);
}

// With std::monostate the dictionary is still written, only empty, so "NoLayoutMode" tests a
// missing key and not a missing field.
void AppendLayoutMode(DBusMessageIter& into, const LayoutMode& layoutMode) {
    DBusMessageIter properties;
    dbus_message_iter_open_container(&into, DBUS_TYPE_ARRAY, "{sv}", &properties);
    if (!std::holds_alternative<std::monostate>(layoutMode)) {
        DBusMessageIter entry;
        DBusMessageIter value;
        // libdbus takes the address of the value to append, which for a string is the address of a
        // char pointer, so the text needs a pointer variable of its own.
        const char* const key = "layout-mode";
        dbus_message_iter_open_container(&properties, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        // The signature given to the variant has to match the value appended to it. The outer type
        // stays a{sv} either way, so a string here is not visible in the message's signature, only
        // on opening the variant.
        if (const auto* mode = std::get_if<dbus_uint32_t>(&layoutMode)) {
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "u", &value);
            dbus_message_iter_append_basic(&value, DBUS_TYPE_UINT32, mode);
        } else {
            const char* const text = std::get<std::string>(layoutMode).c_str();
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &value);
            dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &text);
        }
        // Containers close from the inside out: the variant, the entry, then the array. A parent
        // iterator may not be used while its child is open.
        dbus_message_iter_close_container(&entry, &value);
        dbus_message_iter_close_container(&properties, &entry);
    }
    dbus_message_iter_close_container(&into, &properties);
}

// mutter's answer, with no physical monitors (which nothing reads), a logical
// monitor at each scale and the layout mode given
Message State(const std::vector<double>& scales, const LayoutMode& layoutMode) {
    Message state = Reply();
    DBusMessageIter fields;
    dbus_message_iter_init_append(state.get(), &fields);
    const dbus_uint32_t serial = 1;
    dbus_message_iter_append_basic(&fields, DBUS_TYPE_UINT32, &serial);
    AppendEmptyArray(fields, "((ssss)a(siiddada{sv})a{sv})");
    DBusMessageIter monitors;
    // The struct holds x, y, scale, transform, primary, the monitors shown and properties. The
    // appends below have to keep this order and these types.
    dbus_message_iter_open_container(&fields, DBUS_TYPE_ARRAY, "(iiduba(ssss)a{sv})", &monitors);
    for (const double scale : scales) {
        DBusMessageIter monitor;
        // Serves as both x and y, so all logical monitors lie at 0,0 and all are primary. For
        // {1.0, 1.25} the two structs differ in nothing but the scale.
        const dbus_int32_t origin = 0;
        const dbus_uint32_t transform = 0;
        // A D-Bus boolean is read as a four-byte dbus_bool_t, so the address of a C++ bool would
        // not do here.
        const dbus_bool_t primary = TRUE;
        dbus_message_iter_open_container(&monitors, DBUS_TYPE_STRUCT, nullptr, &monitor);
        dbus_message_iter_append_basic(&monitor, DBUS_TYPE_INT32, &origin);
        dbus_message_iter_append_basic(&monitor, DBUS_TYPE_INT32, &origin);
        dbus_message_iter_append_basic(&monitor, DBUS_TYPE_DOUBLE, &scale);
        dbus_message_iter_append_basic(&monitor, DBUS_TYPE_UINT32, &transform);
        dbus_message_iter_append_basic(&monitor, DBUS_TYPE_BOOLEAN, &primary);
        AppendEmptyArray(monitor, "(ssss)");
        AppendEmptyArray(monitor, "{sv}");
        dbus_message_iter_close_container(&monitors, &monitor);
    }
    dbus_message_iter_close_container(&fields, &monitors);
    AppendLayoutMode(fields, layoutMode);
    return state;
}

// Typed as dbus_uint32_t so that a row's value selects the number alternative of LayoutMode.
constexpr dbus_uint32_t logical = 1;
constexpr dbus_uint32_t physical = 2;

// Stretching takes both conditions: {1.0, 1.25} with logical is true because one scale differs
// from 1, while {2.0} with physical is false whatever the scale. A layout mode that is missing or
// not a number counts as not logical, and an empty list has no scale to differ.
const ScalingCase scalingCases[]{
    {"LogicalAtOneAndAHalf", {1.5}, logical, true},
    {"LogicalAtTwo", {2.0}, logical, true},
    {"LogicalAtOne", {1.0}, logical, false},
    {"OneOfTwoMonitorsScaled", {1.0, 1.25}, logical, true},
    {"PhysicalAtTwo", {2.0}, physical, false},
    {"NoLayoutMode", {2.0}, std::monostate{}, false},
    {"LayoutModeOfAnotherType", {2.0}, std::string("logical"), false},
    {"NoLogicalMonitors", {}, logical, false},
};

class GnomeDisplayScalingCases : public testing::TestWithParam<ScalingCase> {};

TEST_P(GnomeDisplayScalingCases, StretchedOnlyWithLogicalLayoutAtAScaleOtherThanOne) {
    const Message state = State(GetParam().logicalMonitorScales, GetParam().layoutMode);
    EXPECT_EQ(StretchesX11Clients(state.get()), GetParam().stretched);
}

INSTANTIATE_TEST_SUITE_P(States, GnomeDisplayScalingCases, testing::ValuesIn(scalingCases),
                         [](const testing::TestParamInfo<ScalingCase>& test) {
                             return std::string(test.param.name);
                         });

TEST(GnomeDisplayScaling, NoAnswerIsNoStretching) {
    EXPECT_FALSE(StretchesX11Clients(nullptr));
}

// The message has the signature "us", a number and a string, in place of the four fields State()
// writes. It begins with the right type, so a check of the first field alone would not tell them
// apart.
TEST(GnomeDisplayScaling, AnswerOfAnotherShapeIsNoStretching) {
    const Message state = Reply();
    const dbus_uint32_t serial = 1;
    const char* const mode = "logical";
    // The variadic call takes type and address pairs and reads on until DBUS_TYPE_INVALID, so that
    // end mark has to stay last.
    dbus_message_append_args(state.get(), DBUS_TYPE_UINT32, &serial, DBUS_TYPE_STRING, &mode,
                             DBUS_TYPE_INVALID);
    EXPECT_FALSE(StretchesX11Clients(state.get()));
}

TEST(GnomeDisplayScaling, ErrorIsNoStretching) {
    // This call is never sent; it exists only because libdbus builds an error as the answer to
    // some message.
    const Message request(dbus_message_new_method_call(
                              "org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                              "org.gnome.Mutter.DisplayConfig", "GetCurrentState"),
                          &dbus_message_unref);
    // The error copies this serial as its reply serial, which may not be zero, and an unsent
    // message still has zero.
    dbus_message_set_serial(request.get(), 1); // as sent
    const Message error(
        dbus_message_new_error(request.get(), DBUS_ERROR_SERVICE_UNKNOWN, "no compositor"),
        &dbus_message_unref);
    EXPECT_FALSE(StretchesX11Clients(error.get()));
}

} // namespace
