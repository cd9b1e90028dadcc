/*
 * Holds the application's commands as one static table, with the id lists that lay them out in
 * toolbars, menus and the context menu. Each row gives the id, the menu text (with & marks and
 * optionally a tab and a key after it), the status prompt, the tooltip, the shortcut keys
 * separated by "; ", and the icon name; an empty string means none. Lookups scan the table by id.
 * Each layout is built once on first use, and its ID_NONE entries become separators.
 */
#include "toolkit/CommandTable.h"

#include <stdexcept>

const std::vector<CCommandInfo>& CommandTable()
{
    // The key after a tab in a menu text is shown text only. CommandKeys reads just the shortcuts
    // column, so Undo acts on Alt+Backspace as well as Ctrl+Z. Rows with an empty tooltip get no
    // tooltip from CCommandActions.
    static const std::vector<CCommandInfo> table {
        {ID_FILE_NEW, "&New\tCtrl+N", "Create a new document", "New", "Ctrl+N", "new"},
        {ID_FILE_NEW_FROM_SAMPLE, "New from Sample...", "Start a new document from a sample scene",
         "New from Sample", "", ""},
        {ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document", "Open", "Ctrl+O", "open"},
        {ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active document", "Save", "Ctrl+S", "save"},
        {ID_FILE_SAVE_AS, "Save &As...", "Save the active document with a new name", "Save As", "Ctrl+Shift+S", ""},
        {ID_EXPORT_SWF, "Export swf file...", "Export Flash swf file", "Export Flash swf file", "", "export"},
        {ID_EXPORT_MOVIE, "Export movie...", "Export the movie as SWF, GIF, WebP, MP4, WebM or PNG pictures",
         "Export movie", "", "export-movie"},
        {ID_FILE_MRU_FILE1, "Recent File", "Open this document", "", "", ""},
        {ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents", "Exit", "Ctrl+Q", ""},
        {ID_APP_ABOUT, "&About Talvex...", "Display program information, version number and copyright", "About", "",
         "about"},
        {ID_HELP_CONTENT, "Help Content...", "Display help file", "Display help file", "F1", ""},
        {ID_SET_BG_COLOR, "Set background color", "Set background color", "Set background color", "", "background"},
        {ID_SET_MOVIE_PARAMETER, "Set movie parameter", "Set movie parameter", "Set movie parameter", "", "movie"},
        {ID_TOOL_PAN, "Pan", "Pan", "Pan", "", "pan"},
        {ID_TOOL_ZOOM, "Zoom", "Zoom", "Zoom", "", "zoom"},
        {ID_TOOL_WINDOW_ZOOM, "Window zoom", "Window zoom", "Window zoom", "", "window-zoom"},
        {ID_VIEW_RESET, "Reset", "Reset", "Reset", "", "reset"},
        {ID_TOOL_EDIT_OBJECT, "Edit object", "Edit object", "Edit object", "", "edit-object"},
        {ID_TOOL_DRAW_PATH, "Draw path", "Draw path", "Draw path", "", "draw-path"},
        {ID_TOOL_MOVE_KEY, "Move path key", "Move path key", "Move path key", "", "move-key"},
        {ID_TOOL_MOVE_OBJECT, "Move object", "Move object", "Move object", "", "move-object"},
        {ID_TOOL_DELETE_KEY, "Delete path key", "Delete path key", "Delete path key", "", "delete-key"},
        {ID_TOOL_DELETE_OBJECT, "Delete object", "Delete object", "Delete object", "", "delete-object"},
        {ID_PLAY, "Play movie", "Play movie", "Play movie", "", "play"},
        {ID_REWIND, "Rewind", "Rewind", "Rewind", "", "rewind"},
        {ID_FORWARD, "Forward", "Forward", "Forward", "", "forward"},
        {ID_BACKWARD, "Backward", "Backward", "Backward", "", "backward"},
        {ID_SET_OBJECT_PROPERTY, "Set Object Property", "", "", "", ""},
        {ID_SET_SEED_SHAPE, "Set Seed Shape", "", "", "", ""},
        {ID_SET_ALL_SEGMENT_COLOR, "Set All Segment Color", "", "", "", ""},
        {ID_SET_SEED_DISTRIBUTION, "Set Seed Distribution", "", "", "", ""},
        {ID_SET_SEGMENT_PROPERTY, "Set Segment Property", "", "", "", ""},
        {ID_FILE_PRINT, "Print", "Print the active document", "Print", "Ctrl+P", ""},
        {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last action", "Undo", "Ctrl+Z; Alt+Backspace", ""},
        {ID_EDIT_REDO, "&Redo\tCtrl+Y", "Redo the previously undone action", "Redo", "Ctrl+Y; Ctrl+Shift+Z", ""},
        {ID_EDIT_CUT, "Cu&t\tCtrl+X", "Cut the selected object to the clipboard", "Cut", "Ctrl+X; Shift+Del", ""},
        {ID_EDIT_COPY, "&Copy\tCtrl+C", "Copy the selected object to the clipboard", "Copy", "Ctrl+C; Ctrl+Ins", ""},
        {ID_EDIT_PASTE, "&Paste\tCtrl+V", "Paste the object on the clipboard in front of the object it was copied from",
         "Paste", "Ctrl+V; Shift+Ins", ""},
        {ID_EDIT_PASTE_IN_PLACE, "Paste in P&lace\tCtrl+Shift+V",
         "Paste the object on the clipboard where it stood, in front of the object it was copied from", "Paste in Place",
         "Ctrl+Shift+V", ""},
        {ID_EDIT_DUPLICATE, "&Duplicate\tCtrl+D", "Copy the selected object in front of it", "Duplicate", "Ctrl+D", ""},
        {ID_EDIT_DELETE, "&Delete\tDel", "Delete the selected object", "Delete", "Del", ""},
        {ID_BRING_FORWARD, "Bring &Forward\tCtrl+]", "Move the selected object one step to the front", "Bring Forward",
         "Ctrl+]", ""},
        {ID_SEND_BACKWARD, "Send &Backward\tCtrl+[", "Move the selected object one step to the back", "Send Backward",
         "Ctrl+[", ""},
        {ID_NEXT_PANE, "Next Pane", "", "", "F6", ""},
        {ID_PREV_PANE, "Previous Pane", "", "", "Shift+F6", ""},
    };
    // The table is built on the first call, once even with threads, and this reference stays valid
    // to the program's end.
    return table;
}

const CCommandInfo& FindCommand(ECommandId id)
{
    // A linear scan where the first row with the id wins. An id with no row throws
    // std::out_of_range, which CommandKeys and FillToolBar do not catch.
    for (const auto& command : CommandTable()) {
        if (command.id == id)
            return command;
    }
    throw std::out_of_range("no such command");
}

const std::vector<ECommandId>& FileToolbarLayout()
{
    // The two separators split the file commands, the document settings and About.
    static const std::vector<ECommandId> layout {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EXPORT_SWF, ID_EXPORT_MOVIE, ID_NONE,
                                                 ID_SET_BG_COLOR, ID_SET_MOVIE_PARAMETER, ID_NONE, ID_APP_ABOUT};
    return layout;
}

const std::vector<ECommandId>& StageToolbarLayout()
{
    // Viewing tools, then editing tools, then playback, split by two separators.
    static const std::vector<ECommandId> layout {
        ID_TOOL_PAN, ID_TOOL_ZOOM, ID_TOOL_WINDOW_ZOOM, ID_VIEW_RESET, ID_NONE, ID_TOOL_EDIT_OBJECT, ID_TOOL_DRAW_PATH,
        ID_TOOL_MOVE_KEY, ID_TOOL_MOVE_OBJECT, ID_TOOL_DELETE_KEY, ID_TOOL_DELETE_OBJECT, ID_NONE, ID_PLAY, ID_REWIND,
        ID_FORWARD, ID_BACKWARD};
    return layout;
}

const std::vector<ECommandId>& FileMenuLayout()
{
    // The single recent-file row sits between two separators, before Exit.
    static const std::vector<ECommandId> layout {ID_FILE_NEW, ID_FILE_NEW_FROM_SAMPLE, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS,
                                                 ID_EXPORT_SWF,     ID_EXPORT_MOVIE, ID_NONE, ID_FILE_MRU_FILE1, ID_NONE,
                                                 ID_APP_EXIT};
    return layout;
}

const std::vector<ECommandId>& EditMenuLayout()
{
    // Undo and Redo come first; their keys are also the ones IsDocumentUndoKey checks.
    static const std::vector<ECommandId> layout {ID_EDIT_UNDO,      ID_EDIT_REDO,   ID_NONE,          ID_EDIT_CUT,
                                                 ID_EDIT_COPY,      ID_EDIT_PASTE,  ID_EDIT_PASTE_IN_PLACE, ID_EDIT_DUPLICATE, ID_EDIT_DELETE,
                                                 ID_NONE,           ID_BRING_FORWARD, ID_SEND_BACKWARD};
    return layout;
}

const std::vector<ECommandId>& HelpMenuLayout()
{
    // About is on the file toolbar too; filled from one CCommandActions, both places share the
    // single action of ID_APP_ABOUT.
    static const std::vector<ECommandId> layout {ID_APP_ABOUT, ID_HELP_CONTENT};
    return layout;
}

const std::vector<ECommandId>& ContextMenuLayout()
{
    // The separator keeps the segment command apart from the object-wide ones.
    static const std::vector<ECommandId> layout {ID_SET_OBJECT_PROPERTY, ID_SET_SEED_SHAPE, ID_SET_ALL_SEGMENT_COLOR,
                                                 ID_SET_SEED_DISTRIBUTION, ID_NONE, ID_SET_SEGMENT_PROPERTY};
    return layout;
}

const std::vector<ECommandId>& AcceleratorOnlyCommands()
{
    // These commands are in no layout. They still act through their keys, because CCommandActions
    // adds every action to the window with a window-wide shortcut context.
    static const std::vector<ECommandId> commands {ID_FILE_PRINT, ID_NEXT_PANE, ID_PREV_PANE};
    return commands;
}
