#pragma once

#include "toolkit/CommandIds.h"

#include <vector>

// One row of the command table: everything the menus, toolbars, accelerators and the
// status bar show of a command.
struct CCommandInfo
{
    ECommandId id;
    const char* menuText;  // as the menu shows it, with its accelerator after a tab
    const char* prompt;    // status-bar prompt
    const char* tooltip;   // toolbar tooltip
    const char* shortcuts; // key sequences separated by "; " (empty: none)
    const char* icon;      // resource name of the toolbar picture (empty: none)
};

const std::vector<CCommandInfo>& CommandTable();
const CCommandInfo& FindCommand(ECommandId id);

// Layouts built from the table; ID_NONE marks a separator.
const std::vector<ECommandId>& FileToolbarLayout();
const std::vector<ECommandId>& StageToolbarLayout();
const std::vector<ECommandId>& FileMenuLayout();   // ID_FILE_MRU_FILE1 stands for the recent-file list
const std::vector<ECommandId>& EditMenuLayout();
const std::vector<ECommandId>& HelpMenuLayout();
const std::vector<ECommandId>& ContextMenuLayout();
// Commands reachable only by their keys.
const std::vector<ECommandId>& AcceleratorOnlyCommands();
