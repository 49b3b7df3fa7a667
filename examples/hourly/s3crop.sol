Subbasin 3, HRU s3crop: soil profile
 Soil name: Auwiesen SiCL
 Hydrologic soil group: C
 Maximum rooting depth (mm):     1500.00
 Porosity fraction from which anions are excluded: 0.500
 Potential crack volume:         0.400
 Texture: silty clay loam
 Layer bottom depth (mm)         250.00      500.00      900.00     1500.00
 Bulk density (g per cm3)          1.38        1.46        1.52        1.56
 Available water (mm)              0.18        0.17        0.15        0.14
 Ksat (mm per h)                   6.00        3.50        2.00        1.20
 Organic carbon (% weight)         1.90        1.00        0.50        0.30
 Clay (% weight)                  30.00       34.00       35.00       33.00
 Silt (% weight)                  55.00
 Sand (% weight)                  15.00
 Rock fragments (% weight)         0.00
 Moist soil albedo                 0.12
 Erodibility K factor              0.34
 Salinity EC (dS per m)            0.00        0.00        0.00        0.00
