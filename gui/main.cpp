// The program yax.
#include "gui/Application.h"

int main(int argc, char** argv)
{
    return yax::gui::RunApplication(argc, argv);
}
