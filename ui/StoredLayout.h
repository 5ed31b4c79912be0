#pragma once

class QWidget;

// Applies what the stored layout holds beyond what uic sets up: fonts by pixel
// height, the button-face background, and the window's place and outer size
// (frame included, once the window manager has drawn the frame).
void FinishStoredLayout(QWidget& window);
