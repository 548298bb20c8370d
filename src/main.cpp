#include "app/game_main.h"

int main() { return GameMain() == -1 ? 1 : 0; }
