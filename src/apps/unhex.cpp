// unhex: an INHX8M file to a 1024-line HexHLo word list, in a window.
#include "ui/application.h"
#include "ui/converter_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tavik::setUpApplication(app);
    tavik::ConverterWindow window(tavik::unhexForm());
    window.show();
    return app.exec();
}
