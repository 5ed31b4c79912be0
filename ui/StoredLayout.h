#pragma once

class FrameEstimate;
class QWidget;

// Applies what the stored layout holds beyond what uic sets up: fonts by pixel
// height, the button-face background, and the window's place and outer size
// (frame included, once the window manager has drawn the frame, or at once
// where the manager's estimate of it, asked for earlier, is given).
void FinishStoredLayout(QWidget& window, const FrameEstimate& frameEstimate);
