// Stands first on kovima_core's include path, in place of Qt's own: every Qt Widgets header
// includes it, so a Widgets header included by the core stops the build here.
#error "kovima_core must not use Qt Widgets: put this code in kovima_gui, or keep it widget-free"
