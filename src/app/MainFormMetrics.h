// The sizes of the main window's own parts at a screen scale factor: its tool buttons, its
// status bar and the icon set its image lists use.
#pragma once

int ToolButtonSize(double factor);
int StatusBarHeight(double factor);
// 32, 48, 64 or 128: the largest icon set the factor reaches.
int ImageListSize(double factor);
