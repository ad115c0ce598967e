// Placed first on the include path of every logic and platform library that must stay free of
// widgets: every QtWidgets header includes this one, so such an include stops the build here.
#error "QtWidgets is not for this library: logic and platform libraries stay free of widgets and printing"
