#pragma once

bool StartMusicPaused();
void UnpauseMusic();
void UpdateMusic();
void ReleaseMusic();
