; PIC16LF18323: four configuration words.
        processor 16lf18323
        #include <p16lf18323.inc>
        __CONFIG _CONFIG1, _FEXTOSC_OFF & _RSTOSC_HFINT1
        __CONFIG _CONFIG2, _MCLRE_OFF & _WDTE_OFF
        __CONFIG _CONFIG3, _LVP_OFF
        __CONFIG _CONFIG4, _CP_OFF
        org     0
        nop
        end
