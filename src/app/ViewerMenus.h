#pragma once

class QMenu;
class ViewerControl;

// The viewer's commands in the window's menus, with their shortcuts shown:
// finding, copying, turning and saving a copy in «Документ», the zoom, the
// fit modes, the side pane and every other command of the viewer in «Вид».
// The viewer's own actions are added, so that their state (on, off,
// checked) is the menus' too and a command the viewer gains shows up there.
// Its page moves and printing are the window's own commands already.
namespace ViewerMenus {

void fill(const ViewerControl &control, QMenu *documentMenu, QMenu *viewMenu);

} // namespace ViewerMenus
