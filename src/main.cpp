#include "app/scenes.h"

int main() { return GameMain() == -1 ? 1 : 0; }
