"""A settings portal for a test's session bus: org.freedesktop.portal.Settings
as xdg-desktop-portal serves it, with only the colour scheme, which the test
sets through the portal's own org.bracketpairs.TestSettings.SetColorScheme,
and which the portal then announces with SettingChanged, as on a flip of
GNOME's switch.

Usage: settings_portal.py SCHEME  (0 no preference, 1 prefer dark, 2 prefer light)"""

import sys

from gi.repository import Gio, GLib

PATH = "/org/freedesktop/portal/desktop"
INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.bracketpairs.TestSettings">
    <method name="SetColorScheme">
      <arg type="u" name="scheme" direction="in"/>
    </method>
  </interface>
</node>""").interfaces

scheme = int(sys.argv[1])


def called(connection, sender, path, interface, method, arguments, invocation):
    global scheme
    if method == "Read":
        if tuple(arguments.unpack()) != ("org.freedesktop.appearance", "color-scheme"):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                         "Requested setting not found")
            return
        # Read's value is wrapped in a variant of its own
        invocation.return_value(GLib.Variant("(v)", [GLib.Variant("v", GLib.Variant("u", scheme))]))
    elif method == "SetColorScheme":
        (scheme,) = arguments.unpack()
        connection.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                               GLib.Variant("(ssv)", ("org.freedesktop.appearance",
                                                      "color-scheme", GLib.Variant("u", scheme))))
        invocation.return_value(None)


def property_read(connection, sender, path, interface, name):
    return GLib.Variant("u", 1)


def bus_acquired(connection, name):
    for interface in INTERFACES:
        connection.register_object(PATH, interface, called, property_read, None)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                 Gio.BusNameOwnerFlags.NONE, bus_acquired, None, lambda *_: loop.quit())
loop.run()
