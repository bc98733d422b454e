// wordsplit: a HexHLr run cut into a HexHLo word list, in a window.
#include "ui/application.h"
#include "ui/converter_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tavik::setUpApplication(app);
    tavik::ConverterWindow window(tavik::wordsplitForm());
    window.show();
    return app.exec();
}
