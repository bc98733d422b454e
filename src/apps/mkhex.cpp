// mkhex: a word list to the 128 INHX8M data records of words 0 to 1023, in a window.
#include "ui/application.h"
#include "ui/converter_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tavik::setUpApplication(app);
    tavik::ConverterWindow window(tavik::mkhexForm());
    window.show();
    return app.exec();
}
