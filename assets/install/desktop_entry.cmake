# Writes the desktop entry for the launcher at ${launcher} into ${output}. Run at install time,
# when the prefix is known. The launcher's path is quoted as desktop entries quote arguments,
# so that spaces and the characters reserved in Exec lines survive.
set(exec "${launcher}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
foreach(reserved "\"" "`" "$")
    string(REPLACE "${reserved}" "\\\\${reserved}" exec "${exec}")
endforeach()
file(WRITE "${output}" "[Desktop Entry]
Type=Application
Name=Orvane
GenericName=Mathematical tempo model
GenericName[es]=Modelo matemático de tiempos
Comment=Tempo model of the second movement of Velunara, drawn tick by tick with its recording
Comment[es]=Modelo de tiempos del segundo movimiento de Velunara, dibujado tic a tic con su grabación
Exec=\"${exec}\"
Icon=orvane
Terminal=false
Categories=AudioVideo;Audio;Music;
Keywords=tempo;music;geometry;polygon;animation;Velunara;
Keywords[es]=tempo;música;geometría;polígono;animación;Velunara;
")
