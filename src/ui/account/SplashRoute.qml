import QtQuick

// The first route ("/"), one definition for the window, which compiles it with
// itself, and for the route table.
Component { SplashScreen {} }
