Subbasin 2, HRU s2forest: soil profile
 Soil name: Steinbuehl SaL
 Hydrologic soil group: B
 Maximum rooting depth (mm):      900.00
 Porosity fraction from which anions are excluded: 0.500
 Potential crack volume:         0.100
 Texture: sandy loam, stony
 Layer bottom depth (mm)         120.00      450.00      900.00
 Bulk density (g per cm3)          1.30        1.45        1.55
 Available water (mm)              0.14        0.12        0.10
 Ksat (mm per h)                  45.00       30.00       20.00
 Organic carbon (% weight)         3.00        1.00        0.40
 Clay (% weight)                   9.00       12.00       14.00
 Silt (% weight)                  28.00
 Sand (% weight)                  63.00
 Rock fragments (% weight)        18.00
 Moist soil albedo                 0.10
 Erodibility K factor              0.22
 Salinity EC (dS per m)            0.00        0.00        0.00
