#include "demo/Music.h"

bool StartMusicPaused() { return false; }
void UnpauseMusic() {}
void UpdateMusic() {}
void ReleaseMusic() {}
